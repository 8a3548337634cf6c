#pragma once
#include "app/Helpers.h"
#include "queue/QueueRow.h"
