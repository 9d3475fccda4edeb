// What the scene tests share: reading a written file back, and the triangle their model files
// hold.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The bytes of the file at path; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A COLLADA geometry library with the one triangle "tri" (0 0 0, 1 0 0, 0 1 0) that the nodes of
// the test models instance, from its first line's indent to its last tag.
inline const char* const kTriangleGeometryDae = R"(  <library_geometries>
    <geometry id="tri" name="tri"><mesh>
      <source id="tri-pos"><float_array id="tri-pos-a" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#tri-pos-a" count="3" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <vertices id="tri-v"><input semantic="POSITION" source="#tri-pos"/></vertices>
      <triangles count="1"><input semantic="VERTEX" source="#tri-v" offset="0"/><p>0 1 2</p></triangles>
    </mesh></geometry>
  </library_geometries>)";
