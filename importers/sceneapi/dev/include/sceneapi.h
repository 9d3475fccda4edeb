// The scene API library: includes every public header.
#pragma once

#include "animation.h"
#include "api_set.h"
#include "defaultrtmodule.h"
#include "fbxanimation.h"
#include "lightfactory.h"
#include "lightfilefactory.h"
#include "lightmodule.h"
#include "lightnode.h"
#include "nullapi.h"
#include "parametertype.h"
#include "passthroughfactory.h"
#include "qelscene_api.h"
#include "qelscene_api_file.h"
#include "qelsceneapi_oo.h"
#include "qeltypes.h"
#include "sceneapi_version.h"
