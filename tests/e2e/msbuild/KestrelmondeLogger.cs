// A small MSBuild logger for the tests: every build event becomes one line
// "|NN|text" on standard output, in the tagged format the MSBuild action reads.
//   10 high-importance message      11 warning      12 error
//   13 project started              14 target started
//   16 project succeeded            17 project failed
//   19 target succeeded             18 target failed (with a note)
//   22 build finished               05 anything else (detail)
using System;
using Microsoft.Build.Framework;

public class KestrelmondeLogger : ILogger {
  public LoggerVerbosity Verbosity { get; set; }
  public string Parameters { get; set; }

  static void Write(int tag, string text) {
    text = (text ?? "").Replace("\r", " ").Replace("\n", " ");
    Console.Out.WriteLine("|" + tag.ToString("00") + "|" + text);
  }

  static string Where(string file, int line, int column) {
    return string.IsNullOrEmpty(file) ? "" : file + "(" + line + "," + column + "): ";
  }

  public void Initialize(IEventSource source) {
    source.ProjectStarted += (s, e) => Write(13, "Project " + System.IO.Path.GetFileName(e.ProjectFile));
    source.ProjectFinished += (s, e) => Write(e.Succeeded ? 16 : 17, "");
    source.TargetStarted += (s, e) => Write(14, "Target " + e.TargetName);
    source.TargetFinished += (s, e) => {
      if (e.Succeeded) Write(19, "");
      else Write(18, "Target " + e.TargetName + " failed");
    };
    source.WarningRaised += (s, e) =>
      Write(11, Where(e.File, e.LineNumber, e.ColumnNumber) + "warning " + e.Code + ": " + e.Message);
    source.ErrorRaised += (s, e) =>
      Write(12, Where(e.File, e.LineNumber, e.ColumnNumber) + "error " + e.Code + ": " + e.Message);
    source.MessageRaised += (s, e) => Write(e.Importance == MessageImportance.High ? 10 : 5, e.Message);
    source.BuildFinished += (s, e) => Write(22, e.Succeeded ? "Build succeeded." : "Build FAILED.");
  }

  public void Shutdown() { Console.Out.Flush(); }
}

// Takes the console logger's place at quiet verbosity and writes nothing.
public class NullLogger : ILogger {
  public LoggerVerbosity Verbosity { get; set; }
  public string Parameters { get; set; }
  public void Initialize(IEventSource source) {}
  public void Shutdown() {}
}
