#pragma once
// Permissions and the operation log.
