#pragma once
#include "platform/ToolProcess.h"
#include <QString>
