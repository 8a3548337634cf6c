#pragma once
#include "convert/Run.h"
