using System.IO;
using System.Reflection;

namespace Demo {
  public class Greeter {
    public static string Greet(string Name) {
#if FORMAL
      string Text = "Good day, ";
#else
      string Text = "Hi, ";
#endif
      return Text + Name + ". " + Motto();
    }

    static string Motto() {
      using (var S = Assembly.GetExecutingAssembly().GetManifestResourceStream("Demo.motto.txt"))
      using (var R = new StreamReader(S))
        return R.ReadToEnd().Trim();
    }
  }
}
