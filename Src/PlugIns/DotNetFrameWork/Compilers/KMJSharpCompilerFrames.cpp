#include "KMJSharpCompilerFrames.h"

namespace {
using A = TKMCustomJSharpCompilerAction;
} // namespace

TJSharpCompilerMainFrame::TJSharpCompilerMainFrame()
    : TKMCompilerMainFrame({"(eg. *.jsl or MyFile.jsl, separate multiple files with a semicolon)", poSelectFile,
                            "", "Find source files in sub-directories", "", "eg. *.jsl"}) {}

TJSharpCompilerAssembliesFrame::TJSharpCompilerAssembliesFrame() {
  chkSecureScoping.SetCaption("Make package-scoped members internal to the assembly");
  Bindings({Bind(chkSecureScoping, &A::FSecureScoping)});
}

TJSharpCompilerOptionsFrame::TJSharpCompilerOptionsFrame()
    : TKMCompilerCodePageFrame({"Main method", "(For compiling an .exe with more than one Main method)", poSelectDir}) {
  lblJavaCOM.SetCaption("Java/COM");
  chkDisableLang.SetCaption("Disable language extensions");
  lblPackage.SetCaption("package");
  lblAssociation.SetCaption("association");
  ValueListEditor1.SetTitleCaptions("Package", "Namespace");
  ValueListEditor1.SetKeyOptions(keyEdit);
  Bindings({
      Bind(chkDisableLang, &A::FDisableLangExt),
      // A row left with an empty package is dropped: jcpa.rsp gets no empty line.
      Bind(ValueListEditor1, &A::FJCPA),
  });
}
