#pragma once
#include "../../src/queue/QueueModel.h"
