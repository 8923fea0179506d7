#pragma once
// Grid layout routines on the core cell model.
