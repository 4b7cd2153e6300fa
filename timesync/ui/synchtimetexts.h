#pragma once
// Translation numbers of the time-synchronisation windows.

namespace synchtimetext {

constexpr int Caption = 4100;            // "Time Synchronization"
constexpr int PageSynchronize = 4101;    // "Synchronize Time"
constexpr int PageServers = 4102;        // "Atomic servers"
constexpr int CurrentTime = 4103;        // "Current time:"
constexpr int ProposedTime = 4104;       // "Proposed time:"
constexpr int Adjustment = 4105;         // "Adjustment:"
constexpr int Start = 4106;              // "&Start"
constexpr int Stop = 4107;               // "S&top"
constexpr int ShowLogCaption = 4108;           // "Show &Log"
constexpr int Options = 4109;            // "&Options..."
constexpr int SystemTime = 4110;         // "S&ystem time"
constexpr int ApplyNow = 4111;           // "&Apply now"
constexpr int ApplyAll = 4112;           // "Apply as proposed"
constexpr int ApplyMinSec = 4113;        // "Apply minutes and seconds ONLY"
constexpr int ApplyMenuHint = 4114;      // "More ways to apply"
constexpr int Columns = 4115;            // "Server;Description;Protocol"
constexpr int Add = 4116;                // "&Add..."
constexpr int Edit = 4117;               // "&Edit..."
constexpr int Delete = 4118;             // "&Delete..."
constexpr int MoveUp = 4119;             // "Move up"
constexpr int MoveDown = 4120;           // "Move down"
constexpr int LogCaption = 4121;         // "Time Synchronization Log"
constexpr int ServerCaption = 4122;      // "Atomic clock server"
constexpr int Server = 4123;             // "&Server:"
constexpr int Description = 4124;        // "&Description:"
constexpr int Protocol = 4125;           // "&Protocol:"
constexpr int ProtocolItems = 4126;      // "Time - TCP 37 Time protocol;SNTP - UDP 123 ..."
constexpr int ServerHint = 4127;         // how a server is written, with a port
constexpr int NoServer = 4128;           // "Please enter a server."
constexpr int BadHost = 4129;            // "\"%s\" is not a host name or an address."
constexpr int BadAddress = 4130;         // "\"%s\" is not an IPv6 address."
constexpr int BadPort = 4131;            // "The port must be a number from 1 to 65535."
constexpr int EmptyList = 4132;          // no servers to ask
constexpr int RefusedAutomatic = 4133;   // refused: the system synchronises by itself
constexpr int RefusedNotAuthorized = 4134; // refused: not authorised
constexpr int CannotSet = 4135;          // no service to set the clock
constexpr int Refused = 4136;            // "The system refused to set the clock:"
constexpr int AutomaticPrefix = 4137;    // "Automatic time synchronization:"
constexpr int NotSaved = 4138;           // "The server list could not be saved to %s."
constexpr int Close = 4139;              // "&Close"

} // namespace synchtimetext
