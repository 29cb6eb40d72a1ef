using System;
using System.Reflection;
using System.Resources;

namespace Welcome
{
    public class Program
    {
        public static void Main(string[] args)
        {
            ResourceManager Strings = new ResourceManager("Welcome.Strings", Assembly.GetExecutingAssembly());
            Console.WriteLine(Strings.GetString("Banner") + " " + Demo.Greeter.Greet("project"));
        }
    }
}
