#pragma once

// CUtils is one class; its declaration lives with the shell.
#include "shell/c_utils.h"
