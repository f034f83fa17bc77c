#pragma once

// What the animation module's tests share: the class registry with the
// module's classes and stand-in strategies bound, and record bodies written
// and read through the real persist writer and reader.

#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nYXSceneDBAnimTest {

typedef std::vector<uint8_t> tBytes;

// Starts the class registry once, with the module's classes and stand-in
// strategies under the strategies' class ids (bound before any channel type
// is made, so the types take them). The stand-ins combine and sample as the
// plain strategy does, for every type.
void SetUpAnimClasses();

// The strategy stand-in of a class id, to compare with GetStrategy.
cIYXUnknown* StandInStrategy(uint32_t classId);

// The bytes a body writes inside a container (without the container's
// tables).
tBytes WriteBody(const std::function<void(cIYXPersistWriter&)>& write);

// Reads a body through a container holding exactly these bytes.
void ReadBody(const tBytes& body, const std::function<void(cIYXPersistReader&)>& read);

// The bytes of a counted string as the writer stores it, then the rest.
tBytes Counted(const std::string& text);
void PutU32(tBytes& bytes, uint32_t value);
void PutF32(tBytes& bytes, float value);
void Append(tBytes& bytes, const tBytes& more);

} // namespace nYXSceneDBAnimTest
