#pragma once
#include <QString>
#include <queue/QueueModel.h>
