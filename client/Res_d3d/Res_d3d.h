// The device resource kinds of the resource document and their registration.
//
//   texture <name> [LOAD|LOCK] <file> [KeyColor=<colour>] [MipMaps=<true|false>];
//   d3dxfont <name> [LOAD|LOCK] <face> <size> [bold] [italic];
//   d3dxeffect <name> [LOAD|LOCK] <file>;
//   font <name> [LOAD|LOCK] <descriptor> [<texture file>];   (see Font.h)
#pragma once

#include <string>

#include "client/ResMngr/ResMngr.h"

namespace res {

IResource* CreateD3dTexture(const std::string& name, qen::Reader& reader);
IResource* CreateD3dFont(const std::string& name, qen::Reader& reader);
IResource* CreateD3dEffect(const std::string& name, qen::Reader& reader);

// Registers the kinds in the manager, in the order of the document's kinds above.
void RegisterD3dResourceTypes();

}  // namespace res
