#pragma once
// Asks the host to open its variable editor: the host opens it when F4 is
// released.

void ShowVariableEditor();
