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

// The class id of the IK strategy double: its record is a type record and
// one uint32, kept in mValue.
constexpr uint32_t kTestIKStrategyClass = 0x7e57a5e1;

// Starts the framework (with a resource manager) and the class registry
// once (the scene graph's and the module's classes and the IK strategy
// double), and the string pool each time; with the module's classes and stand-in
// strategies under the strategies' class ids (bound before any channel type
// is made, so the types take them). The stand-ins combine and sample as the
// plain strategy does, for every type.
void SetUpAnimClasses();

// The uint32 of an IK strategy double; 0 for anything else.
uint32_t TestIKStrategyValue(cIYXUnknown* strategy);
// A new IK strategy double holding value, with a reference for the holder.
cJBAutoRefCount<cIYXPersistSerializable2> NewTestIKStrategy(uint32_t value);

// The strategy stand-in of a class id, to compare with GetStrategy.
cIYXUnknown* StandInStrategy(uint32_t classId);

// The bytes a body writes inside a container (without the container's
// tables).
tBytes WriteBody(const std::function<void(cIYXPersistWriter&)>& write);

// Reads a body through a container holding exactly these bytes; the
// reader's answer (false when the data ran short or was marked damaged).
bool ReadBody(const tBytes& body, const std::function<void(cIYXPersistReader&)>& read);

// The bytes of a counted string as the writer stores it, then the rest.
tBytes Counted(const std::string& text);
void PutU32(tBytes& bytes, uint32_t value);
void PutF32(tBytes& bytes, float value);
void Append(tBytes& bytes, const tBytes& more);

} // namespace nYXSceneDBAnimTest
