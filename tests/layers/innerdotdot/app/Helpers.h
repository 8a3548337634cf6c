#pragma once
#include "queue/../convert/JobScheduler.h"
