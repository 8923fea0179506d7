#pragma once
// The schema upgrade of an older database.
