using System.Reflection;
// comment "quoted" // again
[assembly: AssemblyTitle("App")]
[assembly: AssemblyVersion("1.0.*")] // keep
[assembly: AssemblyFileVersion(@"1.0.0.0")]
