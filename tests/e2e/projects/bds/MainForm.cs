// A console stand-in for a form: its resources are named after the class.
using System;
using System.Reflection;
using System.Resources;

namespace Tool.Forms
{
    public class MainForm
    {
        public static void Main()
        {
            Assembly Self = Assembly.GetExecutingAssembly();
            ResourceManager Form = new ResourceManager("Tool.Forms.MainForm", Self);
            ResourceManager Messages = new ResourceManager("Tool.Messages", Self);
            Console.WriteLine(Form.GetString("Caption") + " / " + Messages.GetString("Ready"));
        }
    }
}
