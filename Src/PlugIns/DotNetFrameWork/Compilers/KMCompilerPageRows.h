#pragma once
// The combo boxes and code-page edit the compiler pages share.

#include <string>
#include <vector>

#include "KMDotNetManagedCompilerAction.h"
#include "KMPageBindings.h"
#include "Vcl.h"

// A drop-down list with the given items.
void SetComboItems(TComboBox& Combo, const std::vector<std::string>& Items);

// Target by item text: "Executable", "Library", "Module", "Windows Executable";
// any other text leaves Target unchanged. Fills the combo's items.
TKMBinding<TKMManagedCompilerAction> BindTarget(TComboBox& cbTarget);

// "Debug Off", "Full Debug", "Debug PDB Only", by ordinal.
TKMBinding<TKMManagedCompilerAction> BindDebug(TComboBox& cbDebug);

// The five warning levels' items, in ordinal order.
void SetWarningLevelItems(TComboBox& cbWarningLevel);

// The label shows the name of the edit's code page (0 when the text is not
// a number); an empty edit clears it.
void ShowCodePageName(const TCustomEdit& txtCodePage, TLabel& lblCodePage);

// The edit's button opens the code-page picker; OK writes the chosen number.
void CodePageButton(TButtonEdit& txtCodePage);
