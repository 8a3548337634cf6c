#pragma once
#include "convert/ui/Panel.h"
