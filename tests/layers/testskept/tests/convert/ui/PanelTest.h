#pragma once
#include "convert/Run.h"
#include "convert/ui/Panel.h"
