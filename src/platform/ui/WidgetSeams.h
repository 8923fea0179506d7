#pragma once
// Installs the widget side of the platform seams: real message boxes and file dialogs.
namespace norix {
void InstallWidgetSeams();
}
