#pragma once
#include "platform/ToolProcess.h"
#include "queue/QueueModel.h"
