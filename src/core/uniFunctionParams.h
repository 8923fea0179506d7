#pragma once
// Loading of the system parameters and bill kinds.
