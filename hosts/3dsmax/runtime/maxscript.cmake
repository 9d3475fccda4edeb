# The runtime's side of the host scripts: ExecuteMAXScriptScript and the binding of the script
# interpreter (maxscriptinterp, hosts/3dsmax/maxscript) to the scene.
list(APPEND maxruntime_sources
  src/maxscript_binding.cpp
  src/maxscript_runtime.cpp
)
list(APPEND maxruntime_link_libraries maxscriptinterp)
