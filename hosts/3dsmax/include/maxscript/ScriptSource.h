// Where a script text comes from, as the script runner is told (from 2022 on).
#pragma once

namespace MAXScript {

enum class ScriptSource : int { NotSpecified, Embedded, NonEmbedded, Dynamic };

}  // namespace MAXScript
