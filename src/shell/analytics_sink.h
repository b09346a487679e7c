#pragma once

// The analytics sink moved to the services subsystem, next to AnalyticsHelper which fills it.
#include "services/analytics_sink.h"
