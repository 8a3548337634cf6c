#pragma once
#include "queue/QueueModel.h"
#include "convert/ui/Panel.h"
