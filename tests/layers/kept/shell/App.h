#pragma once
#include "toolbar/ui/Bar.h"
#include "queue/QueueModel.h"
