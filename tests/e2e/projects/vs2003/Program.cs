using System;
using System.Reflection;
using System.Resources;

namespace Hello
{
    public class Program
    {
        public static void Main(string[] args)
        {
            ResourceManager Strings = new ResourceManager("Hello.Strings", Assembly.GetExecutingAssembly());
#if RELEASE
            string Build = "release";
#else
            string Build = "debug";
#endif
            Console.WriteLine(Strings.GetString("Greeting") + ", " + Demo.Greeter.Greet(args[0]) + " " +
                              Util.Motto.Text + " (" + Build + ")");
        }
    }
}
