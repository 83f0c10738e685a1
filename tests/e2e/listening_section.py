"""The rows of the console report's "Listening" section."""


def listening_rows(report, port, protocol="TCP"):
    """The section's rows for `port` and `protocol` ("  PORT  PROTOCOL  ADDRESS  OWNER")."""
    section = report[report.index("Listening: "):].splitlines()
    return [line for line in section[2:] if line.split()[:2] == [str(port), protocol]]
