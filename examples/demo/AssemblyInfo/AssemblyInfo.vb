Imports System.Reflection
Imports System.Runtime.InteropServices

' General information about the demo assembly.
<Assembly: AssemblyTitle("Demo Library")>
<Assembly: AssemblyProduct("kmhost demo")>
<Assembly: ComVisible(False)>

<Assembly: AssemblyVersion("1.0.0.0")>
