#pragma once
// The managed calls of the frame systems. Each runs only once the script assemblies are loaded
// (the scripting manager exists) and the method is found; otherwise it does nothing. A managed
// exception is logged and the frame goes on.
void InvokeApplicationOnBeforeRender();
void InvokeDoSendMouseEvents(int skipRTCameras);
void InvokeSynchronizationContextTasks();
void InvokeDisplaysUpdated();
