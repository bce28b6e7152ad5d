// The processor's vector registers between Qt's drawing and ours. Qt fills and copies images
// with 256-bit vector code and may return with the upper halves of the registers still in use;
// until they are cleared, every call from our code into the vector-coded maths library (sin,
// cos, fmod) pays a state transition that costs several times the call itself.
#pragma once

// Marks the upper halves of the vector registers unused where the processor has them; does
// nothing elsewhere. Cheap (one instruction); call it before a long run of drawing that follows
// Qt's own work.
void ReleaseUpperVectorState();
