using System.Reflection;
using System.Runtime.InteropServices;

// General information about the demo assembly.
[assembly: AssemblyTitle("Demo Library")]
[assembly: AssemblyDescription("")]
[assembly: AssemblyCompany("")]
[assembly: AssemblyProduct("kmhost demo")]
[assembly: ComVisible(false)]

// Version information: Major.Minor.Build.Revision
[assembly: AssemblyVersion("1.0.*")]
[assembly: AssemblyFileVersion("1.0.0.0")]
