#pragma once
// The communication kernel in one include: commands and their queue, collections,
// and the communication thread.
#include "ComCollection.h"
#include "ComCommand.h"
#include "ComCommandCode.h"
#include "ComCommandParams.h"
#include "ComCommandQueue.h"
#include "ComThread.h"
#include "base/LogEvents.h"
