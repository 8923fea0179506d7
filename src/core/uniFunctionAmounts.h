#pragma once
// Amounts in words, digit lists and print parameter columns.
