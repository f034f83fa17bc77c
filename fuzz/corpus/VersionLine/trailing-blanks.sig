Code CL62820 Data CL62820   
second line
