#pragma once
#include "queue/QueueModel.h"
#include "../../platform/ui/Dialogs.h"
