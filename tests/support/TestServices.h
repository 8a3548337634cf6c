#pragma once
#include "mainwindow/CoreServiceSet.h"

// The core services as the application object builds them, for a test.
using TestServices = CoreServiceSet;
