#pragma once

// The drawing module's classes that other modules create by class id.

// Binds the factories of the buffer (kCLSID_cYXBuffer), the transient
// buffer (kCLSID_cYXTransientBuffer, handed out through its
// cIYXTransientBuffer interface), the draw context, the draw system and the
// draw-context buffer (handed out through its cIYXDrawContextAsBuffer
// interface) into the drawing module's director, whose table holds their ids
// unbound until then. Called once before the framework starts; true when all
// were bound.
bool YXBindDrawClasses();
