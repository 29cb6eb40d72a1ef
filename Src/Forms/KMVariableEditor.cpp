#include "KMVariableEditor.h"

#include "Vcl.h"

void ShowVariableEditor() { SendKeyboardEvent(VK_F4, MapVirtualKey(VK_F4), true); }
