#include "KMNAntFrame.h"

#include <vector>

TNAntFrame::TNAntFrame() {
  lblNAntOptions.SetCaption("NAnt options");
  lblBuildFile.SetCaption("Build file:");
  lblTargets.SetCaption("Targets");
  lblTargetsNote.SetCaption("separate multiple targets with spaces");
  lblProperties.SetCaption("Properties");
  veProps.SetTitleCaptions("Property", "Value");
  veProps.SetKeyOptions(keyEdit);
  lblFramework.SetCaption("Target framework:");
  lblLogOptions.SetCaption("Log options");
  lblLogLevel.SetCaption("Logging level:");
  cbLogLevel.Items().AddStrings(std::vector<std::string>{"Quiet", "Normal", "Verbose", "Debug"});
  lblIndent.SetCaption("Indentation level:");
  cbIndent.SetStyle(csDropDownList);
  cbIndent.Items().AddStrings(std::vector<std::string>{"<default>", "0", "1", "2", "3", "4", "5", "6"});
  chkNoLogo.SetCaption("Suppress display of logo banner");
  chkLogFile.SetCaption("Output to log file");
  lblLogFile.SetCaption("Log file:");

  using A = TNAntAction;
  const TKMBinding<A> Properties = Bind(veProps, &A::FProperties);
  Bindings({
      Bind(txtBuildFile, &A::FBuildFile),
      Bind(txtTargets, &A::FTargets),
      // The grid ends in an empty row to type a new property into.
      {[this](A& Action) {
         TStringList Lines;
         Lines.AddStrings(Action.FProperties.ToStringArray());
         Lines.Add("");
         veProps.SetStrings(Lines);
       },
       Properties.Write},
      BindIndex(cbLogLevel, &A::FLogLevel),
      BindIndex(cbIndent, &A::FIndentLevel),
      Bind(chkNoLogo, &A::FNoLogo),
      Bind(chkLogFile, &A::FOutputToLog),
      Bind(txtLogFile, &A::FLogFile),
      Bind(txtFramework, &A::FFramework),
  });
  txtBuildFile.OnButtonClick = [this](TObject&) {
    Browse(txtBuildFile, OpenDialog1,
           "Build Files (*.build)|*.build|XML Files (*.xml)|*.xml|Text Files (*.txt)|*.txt|All files|*.*");
  };
  txtLogFile.OnButtonClick = [this](TObject&) { Browse(txtLogFile, SaveDialog1); };
}
