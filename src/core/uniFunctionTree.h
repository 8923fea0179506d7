#pragma once
// Class tree loaders.
