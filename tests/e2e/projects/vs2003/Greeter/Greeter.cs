namespace Demo
{
    public class Greeter
    {
        public static string Greet(string Name) { return "dear " + Name + "."; }
    }
}
