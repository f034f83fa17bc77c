#pragma once

// The font module's classes that other modules create by class id.

// Binds the factories of the font system, the font and the buffer font
// renderer into the font module's director, and of the draw font renderer
// into the drawing module's director, whose tables hold their ids unbound
// until then. Called once before the framework starts; true when all were
// bound.
bool YXBindFontClasses();
