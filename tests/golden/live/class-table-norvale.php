<meta http-equiv="refresh" content="45">
<link href="https://www.velmartiming.com/css/Velmar.css" type="text/css" rel="stylesheet" /><html><FONT FACE="Arial"SIZE=+1>
<Table class="velmarheader"><TR><TD><b>Harbour Sprint &amp; Co</b></A></TD></TR>
<TR><TD><b>06/01/2024</TD></TR>
<TR><TD><b>&nbsp;</TD></TR>
<TR><TD><b>**** UNOFFICIAL RESULTS (INFORMATIONAL ONLY) ****</TD></TR>
<TR><TD><b>&nbsp;</TD></TR>
<TR><TD><b>&nbsp;</TD></TR>
<Table>
<b>Class standings for SS [3 Entrants] (02:05:09 PM)</b>
&nbsp;<br><br>
<Table td style="border-top: 1px solid #333333;border-left: 1px solid #333333;border-right: 1px solid #333333;">
<TR BGCOLOR="#FFFFFF" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%"><b> 1</b></TD>
<TD style="width:5%"><b>7</b></TD>
<TD style="width:20%"><b>Bea Driver</b></TD>
<TD style="width:28%"><b></b></TD>
<TD style="width:12%"><b><b>45.000</b></b></TD>
</TR>
<TR BGCOLOR="#FFFFFF" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:20%">&nbsp;</TD>
<TD style="width:28%">&nbsp;</TD>
<TD style="width:12%">&nbsp;</TD>
</TR>
</Table>
<Table td style="border-left: 1px solid #333333;border-right: 1px solid #333333;">
<TR BGCOLOR="#E6E6E6" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%"><b> 2</b></TD>
<TD style="width:5%"><b>12</b></TD>
<TD style="width:20%"><b>&lt;script&gt;alert(1)&lt;/script&gt;Al &quot;Ace&quot; O&#39;Neil &amp; Co
Second Driver</b></TD>
<TD style="width:28%"><b></b></TD>
<TD style="width:12%"><b><b>45.206</b></b></TD>
</TR>
<TR BGCOLOR="#E6E6E6" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:20%">&nbsp;</TD>
<TD style="width:28%">&nbsp;</TD>
<TD style="width:12%">(0.412)</TD>
</TR>
</Table>
<Table td style="border-bottom: 1px solid #333333;border-left: 1px solid #333333;border-right: 1px solid #333333;">
<TR BGCOLOR="#FFFFFF" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%"><b> 3</b></TD>
<TD style="width:5%"><b>33</b></TD>
<TD style="width:20%"><b>Cy Driver</b></TD>
<TD style="width:28%"><b></b></TD>
<TD style="width:12%"><b>No Time</b></TD>
</TR>
<TR BGCOLOR="#FFFFFF" VALIGN="center" ALIGN="center">
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:5%">&nbsp;</TD>
<TD style="width:20%">&nbsp;</TD>
<TD style="width:28%">&nbsp;</TD>
<TD style="width:12%">&nbsp;</TD>
</TR>
</Table>
</FONT></body></html>
