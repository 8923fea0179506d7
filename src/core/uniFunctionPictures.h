#pragma once
// Stored pictures.
