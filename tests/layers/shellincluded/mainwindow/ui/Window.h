#pragma once
#include "shell/App.h"
