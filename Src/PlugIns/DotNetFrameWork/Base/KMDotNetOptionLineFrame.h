#pragma once

#include <string>

#include "KMDotNetBaseFrame.h"

// A page of a tool run with a free option line: the options memo and the
// working folder, below the heading Heading.
template <class TAction> class TDotNetOptionLineFrame : public TKMActionPage<TAction, TDotNetToolBaseFrame> {
public:
  explicit TDotNetOptionLineFrame(const std::string& Heading) {
    this->lblMain.SetCaption(Heading);
    lblWorkingFolder.SetCaption("Working folder");
    this->Bindings({
        BindLines(Memo1, &TAction::FOptions),
        Bind(txtStartDir, &TAction::FStartDir),
    });
    this->FolderButton(txtStartDir, "Select the working folder");
  }

  TMemo Memo1{this, "Memo1"};
  TLabel lblWorkingFolder{this, "lblWorkingFolder"};
  TButtonEdit txtStartDir{this, "txtStartDir"};
};
