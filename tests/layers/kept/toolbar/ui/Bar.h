#pragma once
#include "toolbar/Links.h"
#include <app/ui/Window.h>
#include <QtWidgets/QToolBar>
