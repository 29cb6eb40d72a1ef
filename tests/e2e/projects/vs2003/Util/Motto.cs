namespace Hello.Util
{
    public class Motto
    {
        public const string Text = "Keep going & build.";
    }
}
