#pragma once
// Company documents with their classes, and notices with their addressees.
namespace norix {

void CreateDocumentTables();

} // namespace norix
