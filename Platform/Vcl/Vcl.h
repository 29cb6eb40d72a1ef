#pragma once
// The whole headless control layer.

#include "VclActions.h"
#include "VclClasses.h"
#include "VclComCtrls.h"
#include "VclDialogs.h"
#include "VclGrids.h"
#include "VclHostCtrls.h"
#include "VclModal.h"
#include "VclShellCtrls.h"
#include "VclStdCtrls.h"
#include "VclValueListEditing.h"
