#include "platform/scheduler.h"
// Placeholder translation unit: the implementations of QtScheduler and
// VirtualScheduler live beside this file.
